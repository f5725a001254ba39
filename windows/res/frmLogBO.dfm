object frmLogBO: TfrmLogBO
  Left = 0
  Top = 0
  Caption = 'Журнал событий блока обработки'
  ClientHeight = 441
  ClientWidth = 873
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
  object Memo1: TMemo
    Left = 8
    Top = 8
    Width = 585
    Height = 425
    Anchors = [akLeft, akTop, akRight, akBottom]
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -12
    Font.Name = 'Courier'
    Font.Style = []
    ParentFont = False
    ScrollBars = ssVertical
    WordWrap = False
    TabOrder = 0
  end
  object btnCMD83: TAdvGlowButton
    Left = 604
    Top = 8
    Width = 261
    Height = 25
    Anchors = [akTop, akRight]
    Caption = '#83 Информация '
    TabOrder = 1
    OnClick = btnCMD83Click
  end
  object btnCMD84: TAdvGlowButton
    Left = 604
    Top = 40
    Width = 261
    Height = 25
    Anchors = [akTop, akRight]
    Caption = '#84 Получить данные из журнала'
    TabOrder = 2
    OnClick = btnCMD84Click
  end
  object btnCMD85: TAdvGlowButton
    Left = 604
    Top = 72
    Width = 261
    Height = 25
    Anchors = [akTop, akRight]
    Caption = '#85 Очистка журнала'
    TabOrder = 3
    OnClick = btnCMD85Click
  end
  object Chart1: TChart
    Left = 604
    Top = 108
    Width = 261
    Height = 289
    Anchors = [akTop, akRight]
    Title = 'TChart'
    View3D = False
    AllowZoom = False
    AxisVisible = False
    Legend.Alignment = laBottom
    Legend.Visible = True
    TabOrder = 4
    object Series1: TPieSeries
      MarksStyle = smsPercent
      MarksVisible = True
    end
  end
  object Button1: TButton
    Left = 604
    Top = 408
    Width = 261
    Height = 25
    Anchors = [akRight, akBottom]
    Caption = 'Очистка'
    TabOrder = 5
    OnClick = Button1Click
  end
end
