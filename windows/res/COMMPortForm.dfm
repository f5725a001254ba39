object COMMPortForm: TCOMMPortForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Терминал'
  ClientHeight = 161
  ClientWidth = 337
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poMainFormCenter
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object gbCOMM: TGroupBox
    Left = 8
    Top = 4
    Width = 321
    Height = 113
    TabOrder = 0
    object Label1: TLabel
      Left = 12
      Top = 20
      Width = 54
      Height = 13
      Caption = 'СОМ порт'
    end
    object GradientLabel1: TGradientLabel
      Left = 12
      Top = 48
      Width = 209
      Height = 17
      AutoSize = False
      Caption = 'Таймаут ожидания данных по каналам'
      Color = clSkyBlue
      ColorTo = clWhite
      GradientType = gtFullHorizontal
      Transparent = False
    end
    object GradientLabel2: TGradientLabel
      Left = 284
      Top = 48
      Width = 25
      Height = 17
      AutoSize = False
      Caption = 'сек'
      Color = clSkyBlue
      ColorTo = clWhite
      GradientType = gtFullHorizontal
      Transparent = False
    end
    object GradientLabel3: TGradientLabel
      Left = 12
      Top = 80
      Width = 209
      Height = 17
      AutoSize = False
      Caption = 'Таймаут ожидания ответа на CMD'
      Color = clSkyBlue
      ColorTo = clWhite
      GradientType = gtFullHorizontal
      Transparent = False
    end
    object GradientLabel4: TGradientLabel
      Left = 284
      Top = 80
      Width = 25
      Height = 17
      AutoSize = False
      Caption = 'сек'
      Color = clSkyBlue
      ColorTo = clWhite
      GradientType = gtFullHorizontal
      Transparent = False
    end
    object COMMText: TComboBox
      Left = 96
      Top = 16
      Width = 213
      Height = 21
      ItemHeight = 13
      TabOrder = 0
      Text = 'COM3'
      Items.Strings = (
        'COM1'
        'COM2'
        'COM3'
        'COM4'
        'COM5'
        'COM6'
        'COM7'
        'COM8'
        'COM9'
        'COM10'
        'COM11'
        'COM12'
        'COM13'
        'COM14'
        'COM15')
    end
    object TimeOutMesData: TEdit
      Left = 228
      Top = 46
      Width = 49
      Height = 21
      TabOrder = 1
      Text = '60'
    end
    object txtWaitAnsewer: TEdit
      Left = 228
      Top = 78
      Width = 49
      Height = 21
      TabOrder = 2
      Text = '60'
    end
  end
  object BtnOk: TAdvGlowButton
    Left = 80
    Top = 126
    Width = 75
    Height = 25
    Caption = 'ОК'
    Default = True
    TabOrder = 1
    OnClick = BtnOkClick
  end
  object BtnCancel: TAdvGlowButton
    Left = 182
    Top = 126
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Отмена'
    TabOrder = 2
    OnClick = BtnCancelClick
  end
end
