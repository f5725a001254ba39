object SetAdrBOForm: TSetAdrBOForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Адрес БО'
  ClientHeight = 89
  ClientWidth = 241
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poMainFormCenter
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 16
    Top = 19
    Width = 96
    Height = 13
    Caption = 'Введите  адрес БО'
  end
  object AdrBOText: TEdit
    Left = 148
    Top = 15
    Width = 77
    Height = 21
    TabOrder = 0
    Text = '225'
  end
  object BtnOk: TAdvGlowButton
    Left = 16
    Top = 52
    Width = 75
    Height = 25
    Caption = 'ОК'
    Default = True
    TabOrder = 1
    OnClick = BtnOKClick
  end
  object BtnCancel: TAdvGlowButton
    Left = 150
    Top = 52
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Отмена'
    TabOrder = 2
    OnClick = BtnCancelClick
  end
end
